# Every C++ source of the project is laid out as .clang-format says.
file(GLOB_RECURSE sources
    ${SOURCE_DIR}/lib/*.cpp ${SOURCE_DIR}/lib/*.h
    ${SOURCE_DIR}/runner/*.cc ${SOURCE_DIR}/runner/*.h
    ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
execute_process(
    COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
    RESULT_VARIABLE status ERROR_VARIABLE output)
if(status)
    message(FATAL_ERROR "run clang-format -i on these:\n${output}")
endif()
