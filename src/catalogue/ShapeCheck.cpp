// Oskaval::isValid: the catalogue's shape check of one document text.
#include <Oskaval.h>

#include "OfferingShape.h"

#include <string>
#include <utility>

bool Oskaval::isValid(std::string text) { return oskaval::hasOfferingShape(std::move(text)); }
