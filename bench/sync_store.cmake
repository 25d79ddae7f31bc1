# The sync folder against the real history database: a 10,000-entry backlog taken in, and the
# capture worker's cost of following one copy into the journal.
snipwell_add_benchmark(NAME SyncStoreBenchmark SOURCES ${CMAKE_CURRENT_LIST_DIR}/SyncStoreBenchmark.cpp LIBS snipwell_core snipwell_test_fakes)
