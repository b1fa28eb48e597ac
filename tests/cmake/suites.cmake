# Run after a test binary is built: lists its suites (--gtest_list_tests) and writes one CTest
# entry per suite, so CTest can run the suites of one binary in parallel. A binary that cannot
# list itself gets one entry for the whole binary, which then fails and shows why.
# Inputs: PROGRAM, NAME, OUT, ENV ("|"-separated, a list would split the command), TIMEOUT.
string(REPLACE "|" ";" ENV "${ENV}")
# Leak checks off: a sanitizer build would otherwise fail the listing on what Qt keeps until exit.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${ENV} ASAN_OPTIONS=detect_leaks=0 ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE rc
  TIMEOUT 120)
set(suites "")
if(rc EQUAL 0)
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suites start in the first column and end with a dot; their tests are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
# One bracket argument: the ";" inside keeps the variables one list value of the property.
set(env_text " [==[${ENV}]==]")
set(text "# Written by suites.cmake after ${NAME} was built.\n")
if(suites)
  foreach(s IN LISTS suites)
    string(APPEND text "add_test([==[${NAME}.${s}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${s}.*]==] --gtest_brief=1)\n")
    string(APPEND text "set_tests_properties([==[${NAME}.${s}]==] PROPERTIES TIMEOUT ${TIMEOUT} ENVIRONMENT${env_text})\n")
  endforeach()
else()
  string(APPEND text "add_test([==[${NAME}]==] [==[${PROGRAM}]==] --gtest_brief=1)\n")
  string(APPEND text "set_tests_properties([==[${NAME}]==] PROPERTIES TIMEOUT ${TIMEOUT} ENVIRONMENT${env_text})\n")
endif()
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
