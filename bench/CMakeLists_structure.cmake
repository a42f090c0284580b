# SPDX-License-Identifier: GPL-3.0-or-later
# Keystroke cost of the Hex page's module map; included from
# bench/CMakeLists.txt.
find_package(benchmark REQUIRED)
add_executable(bench_structure ${CMAKE_CURRENT_LIST_DIR}/structure_bench.cpp)
target_link_libraries(bench_structure PRIVATE tarvel_app tarvel_modulebuilder benchmark::benchmark)
