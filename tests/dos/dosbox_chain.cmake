# The install chain in DOSBox: a batch file runs a selector under the key feeder, then the batch
# file that the selector wrote, which runs the kit's loader (the sample disk's stand-in,
# DOS_LOADER_STUB) or the chosen sample driver, then the next part of the chain. A resident logger records
# every program that runs.
include(${CMAKE_CURRENT_SOURCE_DIR}/feeder/dos_tool.cmake)

add_dos_tool(dos_execlog EXECLOG.COM ${CMAKE_CURRENT_SOURCE_DIR}/chain/execlog.S)
add_dosbox_tests(dosbox_chain ${CMAKE_CURRENT_SOURCE_DIR}/chain/chain_test.py)
