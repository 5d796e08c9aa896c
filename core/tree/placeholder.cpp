// Filled by the tree layer.
