// CPredeterminadosGanFibVel: the per-user default level table of a level object (retracements,
// resistance angles, resistance arcs), kept in the registry, and the presets block that the
// level-list row of the property editor exchanges with the object.
//
// The store is the second base of each level object. It holds the presets block
// (st_PredeterminadosNiveles: the built-in table, its count and kind, the stored table, its count
// and kind, 8 reserved bytes; 216 bytes) and the object's name, which names the registry subkey:
//
//   HKEY_CURRENT_USER\<profile root>\Graficos\Objects\OG_GanFibVel\<name>\Predeterminados
//
// with the values "ArcType" (REG_DWORD, the stored kind), "ArcNum" (REG_DWORD, the stored count)
// and "Arcs" (REG_BINARY, the 12 stored levels as little-endian doubles, 96 bytes; the entries
// beyond the count are written as they are).
//
// Registry input is not trusted. Cargar answers 1 only when the key opens and the three values
// read with their types; then the stored count is kept within 0..12, at most 96 bytes of "Arcs"
// are taken, and a count larger than the doubles present drops to the doubles present. Otherwise
// it answers 0 and the block is left as it was; the object then starts with the Gann levels and
// kind 2. The tables start zeroed.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "propertyeditor/atributo.h"

class CPredeterminadosGanFibVel {
public:
  static constexpr int kMaxNiveles = ATRIB_MAX_NIVELES;  // 12

  explicit CPredeterminadosGanFibVel(CString strNombre);
  virtual ~CPredeterminadosGanFibVel();

  // Reads the stored table from the registry (see the top of this file); 1 on success, else 0.
  int Cargar();
  // Creates (or opens) the key and writes the stored table; 1 when all three values were written,
  // 0 otherwise (nothing is written when the key cannot be made).
  int Guardar();

  // Takes the 216 bytes of a presets block; the name stays.
  CPredeterminadosGanFibVel& operator=(const st_PredeterminadosNiveles& bloque);

  // The block as it stands (for the level-list row).
  const st_PredeterminadosNiveles& GetPredeterminados() const { return m_Predeterminados; }
  // The built-in table and its kind (the count is left as it is).
  void SetNivelesFijos(const double* pNiveles, int nNumero, int nTipo);
  // The stored table, as Cargar left it or as the caller sets it before Guardar.
  int GetNumGuardados() const { return m_Predeterminados.nNumGuardados; }
  int GetTipoGuardado() const { return m_Predeterminados.nTipoGuardado; }
  double GetNivelGuardado(int n) const;
  void SetNivelesGuardados(const double* pNiveles, int nNumero, int nTipo);

  // ---- what the level objects do with the store ------------------------------------------------------
  // At construction: Cargar; on success the level list becomes the first stored-count stored levels
  // and nTipo the stored kind, and the answer is TRUE. FALSE, list and kind untouched, otherwise
  // (the object then takes the Gann levels and kind 2).
  BOOL CargarNiveles(CArray<double>& niveles, int& nTipo);
  // The level-list row's block: the kind, the number and the first 12 levels of the list, a copy of
  // the presets block, the store-as-default flag 0.
  void RellenarBloqueNiveles(st_BloqueNiveles& bloque, const CArray<double>& niveles, int nTipo) const;
  // Reads an accepted level-list row back: its levels and kind into niveles and nTipo; when its
  // store-as-default flag is set, takes the block the editor returned and writes it (Guardar, its
  // answer in *pGuardado, -1 when nothing was written). TRUE when the level list changed (number or
  // values).
  BOOL RecogerBloqueNiveles(const st_BloqueNiveles& bloque, CArray<double>& niveles, int& nTipo,
                            int* pGuardado = nullptr);

  const CString& GetNombrePredeterminados() const { return m_strNombrePredeterminados; }
  // The key path below HKEY_CURRENT_USER; empty while the profile's root is not known.
  CString GetClavePredeterminados() const;

protected:
  st_PredeterminadosNiveles m_Predeterminados{};
  CString m_strNombrePredeterminados;
};
