# The screens of the DOS build compared with the Linux build's: for each fixture directory and
# key script, the Linux flow runs in-process under the screen recorder and the DOS program runs
# in DOSBox under the key feeder; screens, exit status and the files left must be equal byte for
# byte.

# The recorders: a selector's flow on a copy of a fixture, leaving what a DOSBox run leaves.
# One per selector, as the two flows cannot share an executable.
add_library(screen_recording STATIC recorder/run_recording.cpp recorder/screen_file.cpp)
target_include_directories(screen_recording PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/recorder)
target_link_libraries(screen_recording PUBLIC screen_kit)
foreach(selector midi sound)
  add_executable(screen_recorder_${selector}
    recorder/screen_recorder.cpp recorder/recorded_${selector}.cpp)
  target_link_libraries(screen_recorder_${selector} PRIVATE screen_recording ${selector}_select_flow)
endforeach()

# The comparisons. The DOS side needs the programs, the key feeder and DOSBox's runner; the DOS
# tools' include finds Python and says where the key feeder is made.
include(${CMAKE_CURRENT_SOURCE_DIR}/feeder/dos_tool.cmake)
set(dos_compare_dir ${CMAKE_CURRENT_SOURCE_DIR}/compare)
# Everything the comparisons run, for a build of just these.
add_custom_target(dosbox_compare_tools ALL)
add_dependencies(dosbox_compare_tools
  screen_recorder_midi screen_recorder_sound dos_programs keyfeed)

# key codes: read_key's, as in the key scripts
set(enter 13)
set(escape 27)
set(space 32)
set(letter_a 65)
set(up 328)
set(down 336)
set(left 331)
set(right 333)
set(page_up 329)
set(page_down 337)
set(home 327)
set(end 335)

# A key script of count times key.
function(repeat_key out key count)
  string(REPEAT "${key} " ${count} keys)
  set(${out} "${keys}" PARENT_SCOPE)
endfunction()

# Down past the last of count items, back up past the first, then last_key.
function(walk_list out count last_key)
  math(EXPR moves "${count} + 1")
  repeat_key(downs ${down} ${moves})
  repeat_key(ups ${up} ${moves})
  set(${out} "${downs}${ups}${last_key}" PARENT_SCOPE)
endfunction()

# Test dosbox_compare.<fixture>.<script>: the fixture's program on both builds with keys.
function(add_dos_comparison fixture script)
  string(REPLACE ";" " " keys "${ARGN}")
  string(REGEX MATCH "^[a-z]+" selector ${fixture})
  if(selector STREQUAL "midi")
    set(dos_program ${DOS_PROGRAMS_DIR}/SELMIDI.COM)
  else()
    set(dos_program ${DOS_PROGRAMS_DIR}/SELSOUND.COM)
  endif()
  set(name dosbox_compare.${fixture}.${script})
  add_test(NAME ${name}
    COMMAND ${Python3_EXECUTABLE} ${dos_compare_dir}/compare_run.py
      --fixture ${fixture} --keys "${keys}"
      --recorder $<TARGET_FILE:screen_recorder_${selector}>
      --dos-program ${dos_program} --feeder ${DOS_TOOLS_DIR}/KEYFEED.COM
      --runner ${python_test_support_dir}/dosbox_run.py
      --work ${CMAKE_CURRENT_BINARY_DIR}/dosbox_compare/${fixture}.${script}
      --timeout 30)
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS dosbox SKIP_RETURN_CODE 77
    ENVIRONMENT "${python_test_environment}")
endfunction()

# The MIDI selector.
repeat_key(to_onyx ${down} 10)
repeat_key(to_tandy ${down} 17)
walk_list(walk_examples 21 ${escape})
add_dos_comparison(midi-examples escape ${escape})
add_dos_comparison(midi-examples large-driver ${to_onyx} ${enter})
add_dos_comparison(midi-examples walk ${walk_examples})
add_dos_comparison(midi-examples tandy ${to_tandy} ${enter} ${space})
add_dos_comparison(midi-examples other-keys
  ${left} ${page_down} ${page_up} ${end} ${home} ${right} ${right} ${letter_a} ${space} ${enter})
add_dos_comparison(midi-examples script-runs-out ${down} ${down})
add_dos_comparison(midi-none empty ${enter} ${down} ${up} ${escape})
add_dos_comparison(midi-few first ${enter})
add_dos_comparison(midi-few driver-missing ${down} ${down} ${enter})
add_dos_comparison(midi-few escape ${escape})
add_dos_comparison(midi-no-batch choice ${enter})
add_dos_comparison(midi-no-batch escape ${escape})
add_dos_comparison(midi-no-install choice ${enter})
add_dos_comparison(midi-advisory pc-speaker ${down} ${enter} ${space})
add_dos_comparison(midi-advisory tandy ${down} ${down} ${enter} ${down})
walk_list(walk_14 14 ${enter})
add_dos_comparison(midi-14 walk ${walk_14})
repeat_key(to_end_15 ${down} 15)
add_dos_comparison(midi-15 last ${to_end_15} ${enter})
walk_list(walk_40 40 ${escape})
add_dos_comparison(midi-40 walk ${walk_40})
repeat_key(to_middle_40 ${down} 20)
add_dos_comparison(midi-40 middle ${to_middle_40} ${enter})
repeat_key(to_end_101 ${down} 101)
add_dos_comparison(midi-101 last ${to_end_101} ${enter})
walk_list(walk_text 13 ${enter})
add_dos_comparison(midi-text walk ${walk_text})

# The digitized selector.
walk_list(walk_sound_examples 19 ${escape})
add_dos_comparison(sound-examples escape ${escape})
add_dos_comparison(sound-examples third ${down} ${down} ${enter})
add_dos_comparison(sound-examples walk ${walk_sound_examples})
add_dos_comparison(sound-examples other-keys
  ${left} ${page_down} ${page_up} ${end} ${home} ${right} ${right} ${letter_a} ${space} ${enter})
add_dos_comparison(sound-examples script-runs-out ${down})
add_dos_comparison(sound-none empty ${enter} ${down} ${up} ${escape})
add_dos_comparison(sound-few twelve-character-name ${down} ${enter})
add_dos_comparison(sound-few past-the-last ${down} ${down} ${down} ${down} ${enter})
add_dos_comparison(sound-few escape ${escape})
walk_list(walk_sound_14 14 ${enter})
add_dos_comparison(sound-14 walk ${walk_sound_14})
walk_list(walk_sound_40 40 ${escape})
add_dos_comparison(sound-40 walk ${walk_sound_40})
add_dos_comparison(sound-101 last ${to_end_101} ${enter})
repeat_key(to_end_headers ${down} 8)
add_dos_comparison(sound-headers last ${to_end_headers} ${enter})
repeat_key(to_end_text ${down} 9)
add_dos_comparison(sound-text last ${to_end_text} ${enter})
repeat_key(to_end_names ${down} 3)
add_dos_comparison(sound-names last ${to_end_names} ${enter})
