#pragma once

// The ease of movement, Williams accumulation and Klinger classes in the type table's registry.
void RegistrarIndicadoresVolumen();
