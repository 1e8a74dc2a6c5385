# Draws the pictures into a fresh folder with tools/draw_pictures and compares them byte for byte
# with the committed ones; a committed picture that the script no longer draws fails too.
# usage: cmake -DPYTHON=... -DSCRIPT=... -DRESOURCES=... -DOUT=... -P check_pictures.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tools/draw_pictures failed: ${result}")
endif()

file(GLOB drawn RELATIVE "${OUT}" "${OUT}/*.png")
file(GLOB committed RELATIVE "${RESOURCES}" "${RESOURCES}/*.png")
if(NOT drawn)
  message(FATAL_ERROR "tools/draw_pictures drew nothing")
endif()
foreach(name IN LISTS drawn committed)
  if(NOT EXISTS "${RESOURCES}/${name}")
    message(SEND_ERROR "${name} is drawn but not committed in agent/resources")
  elseif(NOT EXISTS "${OUT}/${name}")
    message(SEND_ERROR "agent/resources/${name} is not drawn by tools/draw_pictures")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}" "${RESOURCES}/${name}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      message(SEND_ERROR "agent/resources/${name} differs from what tools/draw_pictures draws: "
                         "run the script and commit its output")
    endif()
  endif()
endforeach()
