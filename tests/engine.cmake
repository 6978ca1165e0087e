pellar_add_test(request_codec_test NATIVE
    SOURCES request_codec_test.cpp
    LIBS pellar_text)

pellar_add_test(settings_test SERIAL
    SOURCES settings_test.cpp
    LIBS pellar_engine)

if(PELLAR_NATIVE)
    return()
endif()

# Helper programs that the engine's tests start: built beside the tests.
add_executable(test_service helpers/test_service.cpp)
target_link_libraries(test_service PRIVATE advapi32)

pellar_add_test(service_control_test SERIAL
    SOURCES service_control_test.cpp
    LIBS pellar_engine)
add_dependencies(service_control_test test_service)

pellar_add_test(shell_operations_test SERIAL
    SOURCES shell_operations_test.cpp
    LIBS pellar_engine)
