# Generates the gSOAP client code from the interface definitions in src/soap/.
