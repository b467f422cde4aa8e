# The batch lists that every batch window shares: the row model and its
# operations, the adders and output naming, and the output settings.
target_sources(vokapp_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/output_settings.cpp)
