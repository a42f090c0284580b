# SPDX-License-Identifier: GPL-3.0-or-later
# Pasting large texts into the hex editor control; included from
# bench/CMakeLists.txt.
find_package(benchmark REQUIRED)
add_executable(bench_paste ${CMAKE_CURRENT_LIST_DIR}/paste_bench.cpp)
target_link_libraries(bench_paste PRIVATE tarvel_hexedit benchmark::benchmark)
