# The text read in images: copy to searchable, the program's memory over 100 images, the
# reader's peak memory and CPU per image, a capture while an image is read.
snipwell_add_benchmark(NAME ImageTextBenchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageTextBenchmark.cpp
    LIBS snipwell_services snipwell_test_fakes)
target_compile_definitions(ImageTextBenchmark PRIVATE
    SNIPWELL_READ_TEXT_PROGRAM="$<TARGET_FILE:snipwell-read-text>")
add_dependencies(ImageTextBenchmark snipwell-read-text)
