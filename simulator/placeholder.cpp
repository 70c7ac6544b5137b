namespace sim {
}
