# Draws the pictures into a fresh folder with tools/draw_pictures and compares them byte for byte
# with the committed ones; a committed picture that the script no longer draws fails too. Every
# picture must be what the windows expect (48 x 48, 8-bit grey with alpha) and be embedded by
# the resource script.
# usage: cmake -DPYTHON=... -DSCRIPT=... -DRESOURCES=... -DRESOURCE_SCRIPT=... -DOUT=...
#              -P check_pictures.cmake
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
file(READ "${RESOURCE_SCRIPT}" embedded)
foreach(name IN LISTS drawn)
  # After the 8-byte signature and the IHDR chunk's length and type: width, height, bit depth
  # and colour type (4: grey with alpha).
  file(READ "${OUT}/${name}" header OFFSET 16 LIMIT 10 HEX)
  if(NOT header STREQUAL "00000030000000300804")
    message(SEND_ERROR "${name} is not a 48 x 48 PNG of 8-bit grey with alpha (IHDR ${header})")
  endif()
  string(FIND "${embedded}" "\"resources/${name}\"" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${name} is not embedded by ${RESOURCE_SCRIPT}")
  endif()
endforeach()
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
