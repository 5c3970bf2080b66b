// The library indicators2: makes sure its classes are in the registry of the type table (loading
// the library registers them already; the call is idempotent).
#pragma once

void RegistrarClases_indicators2();
