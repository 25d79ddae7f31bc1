# The history window: showing it, one search keystroke, painting the shelf.
find_package(Qt6 REQUIRED COMPONENTS Test)
snipwell_add_benchmark(NAME history_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HistoryBench.cpp
    LIBS snipwell_views snipwell_platform snipwell_test_fakes Qt6::Test)
