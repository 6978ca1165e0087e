# The installer: its rules natively; its files, its window and the whole install under Wine.
pellar_add_test(setup_rules_test NATIVE
    SOURCES setup_rules_test.cpp
    LIBS pellar_text)
