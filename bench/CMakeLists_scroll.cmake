# SPDX-License-Identifier: GPL-3.0-or-later
# Scrolling benchmark of the hex editor control; included from
# bench/CMakeLists.txt. Shown offscreen, so no display is needed.
find_package(benchmark REQUIRED)
add_executable(bench_scroll ${CMAKE_CURRENT_LIST_DIR}/scroll_bench.cpp)
target_link_libraries(bench_scroll PRIVATE tarvel_hexedit benchmark::benchmark)
