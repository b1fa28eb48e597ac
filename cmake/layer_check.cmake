# Layers only point down: core/ui and theme include no widgets or pages, widgets include no pages
# (a widget that opens a page names it through PageRoutes). Run with -DROOT=<the app folder>; every
# include that points up is listed and the run fails.
if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "layer check: ROOT is not a folder: '${ROOT}'")
endif()

# folder of the including file | folders it must not include
set(rules
  "widgets|screens"
  "core/ui|widgets,screens"
  "theme|widgets,screens")

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 from)
  list(SUBLIST parts 1 -1 banned)
  string(REPLACE "," ";" banned "${banned}")
  file(GLOB_RECURSE files "${ROOT}/${from}/*.h" "${ROOT}/${from}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(dir "${file}" DIRECTORY)
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*)[\">].*$" "\\1" target "${line}")
      # A path written from the file's own folder ("../../screens/x.h") counts where it leads.
      if(target MATCHES "^\\.\\.?/")
        get_filename_component(abs "${target}" ABSOLUTE BASE_DIR "${dir}")
        file(RELATIVE_PATH target "${ROOT}" "${abs}")
      endif()
      foreach(up IN LISTS banned)
        if(target MATCHES "^${up}/")
          list(APPEND faults "${shown} includes ${target}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "layer check: includes that point up a layer:\n  ${text}")
endif()
