// The resource table of the figures1 library (its texts, under the ids of each object's file).
#pragma once

namespace orv::figures1 {

inline constexpr const char* kBibliotecaRecursos = "figures1";

}  // namespace orv::figures1
