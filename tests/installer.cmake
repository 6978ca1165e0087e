# The installer: its rules natively; its files, its window and the whole install under Wine.
pellar_add_test(setup_rules_test NATIVE
    SOURCES setup_rules_test.cpp
    LIBS pellar_text)

if(PELLAR_NATIVE)
    return()
endif()

# The installer's window in the test's own process, with the installer's pictures.
pellar_add_test(orvane_installer_test SERIAL
    SOURCES orvane_installer_test.cpp $<TARGET_OBJECTS:pellar_installer_pictures>
    LIBS pellar_installer)

# Looks at what the installer left: access lists, shortcuts, stored secrets, the service.
add_executable(install_probe helpers/install_probe.cpp)
target_link_libraries(install_probe PRIVATE pellar_engine)
# Starts the installer as a user who is no administrator.
add_executable(as_non_admin helpers/as_non_admin.cpp)
target_include_directories(as_non_admin PRIVATE ${CMAKE_SOURCE_DIR})

# The real PellarSetup.exe driven page by page in the build's prefix; the client it starts and the
# client's service talk to the stand-in server. Leaves installer_*.png in this folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME installer_e2e_test
         COMMAND ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh --
                 ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/installer_e2e_test.py
                 ${CMAKE_BINARY_DIR} $<TARGET_FILE:PellarSetup> $<TARGET_PROPERTY:PellarSetup,PELLAR_CARRIED_CLIENT>
                 ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_SOURCE_DIR}/installer/resources/Readme.txt
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(installer_e2e_test PROPERTIES TIMEOUT 900 RESOURCE_LOCK "wineprefix;port8245")
