# SPDX-License-Identifier: GPL-3.0-or-later
# Painting benchmarks of the hex editor control; included from
# bench/CMakeLists.txt. Renders offscreen, so no display is needed.
find_package(benchmark REQUIRED)
add_executable(bench_paint ${CMAKE_CURRENT_LIST_DIR}/paint_bench.cpp)
target_link_libraries(bench_paint PRIVATE tarvel_hexedit benchmark::benchmark)
