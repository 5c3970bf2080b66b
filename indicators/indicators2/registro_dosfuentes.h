// Registers the two-source comparison indicators of indicators2 in the calculation type table's
// registry: the factory builds them from the provider list.
#pragma once

namespace orv {
void RegistrarDosFuentes_indicators2();
}  // namespace orv
