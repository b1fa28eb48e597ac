# Layers only point down: core/ui and theme include no widgets or pages, widgets include no pages
# (a widget that opens a page names it through PageRoutes). Above the services only services talk HTTP,
# and a service class has all its members in the services layer. A page opens another area's page
# through PageRoutes and never includes its private headers; only the hubs include page headers of
# other areas. Run with -DROOT=<the app folder>; every fault is listed and the run fails.
cmake_policy(SET CMP0057 NEW)
if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "layer check: ROOT is not a folder: '${ROOT}'")
endif()

# folder of the including file | folders or headers it must not include
set(rules
  "widgets|screens,services/net_client.h"
  "core/ui|widgets,screens,services/net_client.h"
  "theme|widgets,screens,services/net_client.h"
  "screens|services/net_client.h")

# A page opens another area's page through PageRoutes; only the lists of every area's pages include the
# page headers: the shell (route table, work items, mini bar) and the profile (the staff list).
set(page_hubs shell profile)
# Includes the rules above would refuse that stay: the reset of a run clears the network's error hint.
set(allowed_includes "screens/shell/run_state.cpp includes services/net_client.h")

set(faults "")

# The include's target as a path from ROOT (a path written from the file's own folder counts where it
# leads).
function(include_target line dir out)
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*)[\">].*$" "\\1" target "${line}")
  if(target MATCHES "^\\.\\.?/")
    get_filename_component(abs "${target}" ABSOLUTE BASE_DIR "${dir}")
    file(RELATIVE_PATH target "${ROOT}" "${abs}")
  endif()
  set(${out} "${target}" PARENT_SCOPE)
endfunction()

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
      include_target("${line}" "${dir}" target)
      foreach(up IN LISTS banned)
        set(fault "${shown} includes ${target}")
        if((target STREQUAL up OR target MATCHES "^${up}/") AND NOT fault IN_LIST allowed_includes)
          list(APPEND faults "${fault}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# Pages of one area include no private header of another area, and its page headers only from the hubs.
file(GLOB_RECURSE page_files "${ROOT}/screens/*.h" "${ROOT}/screens/*.cpp")
foreach(file IN LISTS page_files)
  file(RELATIVE_PATH shown "${ROOT}" "${file}")
  string(REGEX REPLACE "^screens/([^/]+)/.*$" "\\1" area "${shown}")
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(dir "${file}" DIRECTORY)
  foreach(line IN LISTS includes)
    include_target("${line}" "${dir}" target)
    if(target MATCHES "^screens/([^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL area)
      set(fault "${shown} includes ${target}")
      if(NOT target MATCHES "_screen\\.h$")
        list(APPEND faults "${fault} (another area's private header)")
      elseif(NOT area IN_LIST page_hubs)
        list(APPEND faults "${fault} (another area's page: open it through its PageRoute)")
      endif()
    endif()
  endforeach()
endforeach()

# A member of a service class defined above the services layer (a definition starts its line).
file(GLOB service_headers "${ROOT}/services/*.h")
set(service_classes "")
foreach(header IN LISTS service_headers)
  file(STRINGS "${header}" heads REGEX "^(class|struct) [A-Za-z_][A-Za-z0-9_]*[^;]*$")
  foreach(head IN LISTS heads)
    string(REGEX REPLACE "^(class|struct) ([A-Za-z_][A-Za-z0-9_]*).*$" "\\2" name "${head}")
    list(APPEND service_classes "${name}")
  endforeach()
endforeach()
if(service_classes)
  list(REMOVE_DUPLICATES service_classes)
  list(JOIN service_classes "|" alternatives)
  # The member's name is followed by its parameters, an initialiser or the end of the statement (a
  # return type such as `Service::Kind Page::kind()` is no definition of the service's).
  set(definition "^([A-Za-z_][^=;{}()]*[ *&])?(${alternatives})::[A-Za-z_~][A-Za-z0-9_]*[ \t]*[(=;{[]")
  file(GLOB_RECURSE ui_files "${ROOT}/core/ui/*.cpp" "${ROOT}/theme/*.cpp" "${ROOT}/widgets/*.cpp"
    "${ROOT}/screens/*.cpp" "${ROOT}/core/ui/*.h" "${ROOT}/theme/*.h" "${ROOT}/widgets/*.h" "${ROOT}/screens/*.h")
  foreach(file IN LISTS ui_files)
    file(STRINGS "${file}" lines REGEX "${definition}")
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "(${alternatives})::[A-Za-z_~][A-Za-z0-9_]*" member "${line}")
      list(APPEND faults "${shown} defines ${member} of a service class")
    endforeach()
  endforeach()
endif()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "layer check: includes that point up a layer or across areas:\n  ${text}")
endif()
