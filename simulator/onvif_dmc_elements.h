// The elements that a video-wall controller knows under each of its plus operations, so that a request with a name
// it does not know is refused rather than read as if the element were absent.
#pragma once

#include <string>

#include <pugixml.hpp>

namespace sim {

/** The "/"-separated path, below the operation, of the first element of `request` (the operation element of a DMC
 *  request) that the controller does not know there; empty when it knows them all or does not list the operation. */
std::string dmcUnknownElement(const pugi::xml_node& request);

} // namespace sim
