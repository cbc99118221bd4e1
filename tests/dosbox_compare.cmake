# The screens of the DOS build compared with the Linux build's: for each fixture directory and
# key script, the Linux flow runs in-process under the screen recorder and the DOS program runs
# in DOSBox under the key feeder; screens, exit status and the files left must be equal byte for
# byte.

# The recorders: a selector's flow on a copy of a fixture, leaving what a DOSBox run leaves.
# One per selector, as the two flows cannot share an executable.
add_library(screen_recording STATIC dos/recorder/run_recording.cpp dos/recorder/screen_file.cpp)
target_include_directories(screen_recording PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/dos/recorder)
target_link_libraries(screen_recording PUBLIC screen_kit)
foreach(selector midi sound)
  add_executable(screen_recorder_${selector}
    dos/recorder/screen_recorder.cpp dos/recorder/recorded_${selector}.cpp)
  target_link_libraries(screen_recorder_${selector} PRIVATE screen_recording ${selector}_select_flow)
endforeach()
