# The history window: showing it, one search keystroke, painting the shelf, over the test
# doubles of the platform interfaces.
find_package(Qt6 REQUIRED COMPONENTS Test)
snipwell_add_benchmark(NAME HistoryBenchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HistoryBenchmark.cpp
    LIBS snipwell_views snipwell_platform_x11 snipwell_test_fakes Qt6::Test)
