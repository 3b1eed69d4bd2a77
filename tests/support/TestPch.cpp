// The object the test suite's precompiled header is built with (see CMakeLists.txt).
