// Filled by the richnote layer.
