# SPDX-License-Identifier: GPL-3.0-or-later
# Keyboard input benchmarks of the hex editor control; included from
# bench/CMakeLists.txt.
find_package(benchmark REQUIRED)
add_executable(bench_input ${CMAKE_CURRENT_LIST_DIR}/input_bench.cpp)
target_link_libraries(bench_input PRIVATE tarvel_hexedit benchmark::benchmark)
