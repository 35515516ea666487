# The layers of src/, from the ground up: a folder includes and links only the layers before
# its own. Folders joined by "|" stand on one level and may not use each other. src/ and
# tests/ add their folders in this order, and tests/layers_test.cpp checks the includes
# against the same list.
set(PLANORIX_LAYERS base "dbf|ini" store settings print "gui|plan" "calendar|dialogs|reports" app)

# The folders of every layer, in the order of the list.
function(planorix_layer_folders out)
  string(REPLACE "|" ";" folders "${PLANORIX_LAYERS}")
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
