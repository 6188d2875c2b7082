# The fuzz targets: each fuzz/<name>.cpp defines LLVMFuzzerTestOneInput, and
# fuzz/corpus/<name>/ holds its checked-in inputs.
set(HALVANE_FUZZ_TARGETS
  chapter_decode
  strings_load
  save_open
  save_restore
  game_execute
  save_translate)
set(HALVANE_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
