# SPDX-License-Identifier: GPL-3.0-or-later
# Search engine benchmarks; included from bench/CMakeLists.txt.
find_package(benchmark REQUIRED)
add_executable(bench_search ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(bench_search PRIVATE tarvel_model benchmark::benchmark)
