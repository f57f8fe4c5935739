/*
 * Holds one replaceable lookup function and turns a missing lookup and an unknown item alike into
 * a plain false.
 */
#include "core/Rights.h"

namespace Rights {

namespace {

EnabledLookup& Lookup() {
  static EnabledLookup lookup;
  return lookup;
}

}  // namespace

void SetEnabledLookup(EnabledLookup lookup) { Lookup() = std::move(lookup); }

bool IsCommandEnabled(const QString& itemName) {
  const EnabledLookup& lookup = Lookup();
  if (!lookup) return false;
  return lookup(itemName).value_or(false);
}

}  // namespace Rights
