# Whole-process start-up: from starting the program to its history window on screen, with an
# empty history and with 100,000 entries. bench/startup.py runs it under its own Xvfb.
pkg_check_modules(SNIPWELL_BENCH_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(snipwell_startup_probe ${CMAKE_CURRENT_LIST_DIR}/StartupProbe.cpp)
target_link_libraries(snipwell_startup_probe PRIVATE PkgConfig::SNIPWELL_BENCH_XCB)
