# SPDX-License-Identifier: GPL-3.0-or-later
# The module save against dd conv=fsync; included from bench/CMakeLists.txt.
find_package(benchmark REQUIRED)
add_executable(bench_save ${CMAKE_CURRENT_LIST_DIR}/save_bench.cpp)
target_link_libraries(bench_save PRIVATE tarvel_module tarvel_modulebuilder benchmark::benchmark)
