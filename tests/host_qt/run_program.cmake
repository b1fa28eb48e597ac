# Runs the program vellumo_app and checks its exit code and what it printed.
#   -DPROGRAM=<path of vellumo_app> -DMODE=first_frame|missing_library|broken_library -DWORK_DIR=<scratch folder>
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")
# The app keeps its preferences under the home folder: a scratch one, so runs leave nothing behind.
set(environment HOME=${WORK_DIR}/home XDG_DATA_HOME=${WORK_DIR}/home/data XDG_CONFIG_HOME=${WORK_DIR}/home/config
  XDG_CACHE_HOME=${WORK_DIR}/home/cache QT_QPA_PLATFORM=offscreen VELLUMO_EXIT_AFTER_FIRST_FRAME=1)

if(MODE STREQUAL "first_frame")
  set(program "${PROGRAM}")
  set(expected_code 0)
  # The loader tells what it maps: Qt Multimedia and QtKeychain must wait until after the first frame.
  list(APPEND environment LD_DEBUG=libs)
else()
  # A copy of the program whose data/ has no usable application library; the engine and the plug-ins
  # still come from the build.
  file(MAKE_DIRECTORY "${WORK_DIR}/program/data")
  file(COPY "${PROGRAM}" DESTINATION "${WORK_DIR}/program")
  get_filename_component(name "${PROGRAM}" NAME)
  set(program "${WORK_DIR}/program/${name}")
  if(MODE STREQUAL "broken_library")
    file(WRITE "${WORK_DIR}/program/data/libapp.so" "not a library")
  endif()
  set(expected_code 1)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} "${program}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
message(STATUS "exit code: ${code}\noutput: ${out}")

if(NOT code STREQUAL "${expected_code}")
  message(FATAL_ERROR "expected exit code ${expected_code}, got ${code}\n${err}")
endif()
if(MODE STREQUAL "first_frame")
  if(NOT out MATCHES "first frame: title=Vellumo size=1280x720 pos=10,10 visible=1 content=VellumoApp")
    message(FATAL_ERROR "the window did not show the root content as expected:\n${out}\n${err}")
  endif()
  # The first frame writes no text: the fonts are registered once it is on screen.
  if(NOT out MATCHES "fonts_before=0")
    message(FATAL_ERROR "a font was registered before the first frame:\n${out}")
  endif()
  if(NOT err MATCHES "calling init: [^\n]*libvellumo_plugins")
    message(FATAL_ERROR "no loader trace of the plug-ins library:\n${err}")
  endif()
  string(REGEX MATCHALL "calling init: [^\n]*(libvellumo_media_plugins|libQt6Multimedia|libqt6keychain)[^\n]*"
    early "${err}")
  if(early)
    message(FATAL_ERROR "mapped before the first frame, though only playing or the secret store needs it:\n${early}")
  endif()
elseif(out MATCHES "first frame")
  message(FATAL_ERROR "a window showed although the library is unusable:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
