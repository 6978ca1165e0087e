# The Windows-free helpers: mark-up escaping and the memory stream.
foreach(unit markup_text stream)
    pellar_add_test(${unit}_test NATIVE
        SOURCES ${unit}_test.cpp
        LIBS pellar_text)
endforeach()
