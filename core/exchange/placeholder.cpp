// Filled by the exchange layer.
