// The symbol database ("Simbolos.dat"): every instrument the workstation can chart or quote.
//
// "Simbolos.dat" is an archive holding only the symbol array: the archive's count form, then the
// 1744-byte records of `tagSIMBOLO` (yrbcore/simbolo.h) in array order. The array is kept in
// ascending `Codigo` order by insertion (`Add`); loading keeps the file's order. A symbol is
// identified by its code and market together.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/fields.h"
#include "base/object.h"
#include "base/sync.h"
#include "base/types.h"
#include "markets/mercados.h"
#include "yrbcore/arrayex.h"
#include "yrbcore/simbolo.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

class CArchive;

// Time bases of `TipoHorario`.
inline constexpr std::int32_t kHorarioSinDefinir = 0;
inline constexpr std::int32_t kHorarioMercado = 1;  // "Hora de Mercado"
inline constexpr std::int32_t kHorarioLocal = 2;    // "Hora local"
inline constexpr std::int32_t kHorarioGMT = 3;      // "Hora de Meridiano GMT"

// The kind letters of `Tipo` with the names the user sees, in letter order.
struct TipoSimbolo {
  char Letra;
  const char* Nombre;
};
inline constexpr TipoSimbolo kTiposSimbolo[] = {
    {'D', "Divisas (D)"},   {'E', "Ejercicio Opciones (E)"}, {'F', "Futuro (F)"},  {'G', "General (G)"},
    {'I', "Indices (I)"},   {'J', "Indice Opciones (J)"},    {'L', "Local (L)"},   {'O', "Opciones (O)"},
    {'R', "Otros (R)"},     {'S', "Fracción (S)"},           {'T', "Termino (T)"}, {'U', "Fondos (U)"},
    {'V', "Valor (V)"},
};
// The name of a kind letter, or an empty text for a letter that is no kind.
CString GetNombreTipoSimbolo(char letra);

class CAdmSimbolos : public CObject {
  DECLARE_DYNCREATE(CAdmSimbolos)
public:
  using Simbolos = CArrayEx<tagSIMBOLO>;
  // The caller's arrays that the appending look-ups fill (a Simbolos is one too).
  using ListaSimbolos = CArray<tagSIMBOLO, const tagSIMBOLO&>;

  CAdmSimbolos();
  explicit CAdmSimbolos(CAdmMercados* mercados);
  ~CAdmSimbolos() override;
  CAdmSimbolos(const CAdmSimbolos&) = delete;
  CAdmSimbolos& operator=(const CAdmSimbolos&) = delete;

  // Keeps `path`, reads the file (replacing every symbol), takes each symbol's time difference
  // from its market and calls ActualizarPeriodosVirtuales. 1, or 0 when the file cannot be opened
  // or read (the database is then unchanged). A file that is not a symbol file (truncated, or a
  // count larger than the file) raises CArchiveException* and leaves the database unchanged.
  int Load(CString path);
  // Safe save over the file kept by Load, under the save lock; `name` does not choose the target.
  // Shows "No se han podido guardar los cambios en los símbolos." on failure. TRUE when saved.
  BOOL Save(CString name);
  void Serialize(CArchive& ar) override;

  // 0 when a symbol with the same code and market exists; otherwise inserts it in code order
  // and returns 1.
  int Add(const tagSIMBOLO& simbolo);
  // Overwrites the stored symbol with the same code and market; nothing when there is none.
  void SetItem(const tagSIMBOLO* simbolo);
  // Removes the first symbol with that market and code (market first). 1, or 0 when none.
  int RemoveItem(CString mercado, CString codigo);
  // Removes the symbol at `index`. 1, or 0 when there is no such position.
  int RemoveItem(int index);
  // Copies `periodo` over weekday `dia` (0 Monday ... 6 Sunday; Monday when not given) of the
  // sessions of the symbol found by vendor, market and code; nothing when there is none or `dia`
  // is no weekday.
  void SetPeriodoHorario(CString vendor, CString codigo, CString mercado, const st_periodo& periodo, int dia = 0);

  // Look-ups: exact comparisons, array order, first match.
  int IsItem(CString codigo, CString mercado) const;
  int GetItemPos(CString codigo, CString mercado) const;
  tagSIMBOLO* GetItemFromName(CString codigo);
  tagSIMBOLO* GetItem(CString vendor, CString mercado, CString codigo);
  // These append copies to `lista` and never empty it first.
  void GetItem(CString vendor, CString mercado, ListaSimbolos* lista) const;
  void GetItem(CString vendor, CString mercado, int tipo, ListaSimbolos* lista) const;
  void GetItem(CString vendor, int tipo, ListaSimbolos* lista) const;
  void GetItemsMercado(CString mercado, ListaSimbolos* lista) const;
  void GetItemsDataVendor(CString vendor, ListaSimbolos* lista) const;
  // The vendor's symbols whose code contains `texto` or whose name begins with it, without
  // regard to case; in the result array, which is emptied first.
  Simbolos& GetItems(CString vendor, CString texto);
  // `Mercado` of the first symbol whose code, from its seventh character on, equals `sufijo`.
  CString GetMercado(CString sufijo) const;
  // `Path` of that symbol, or an empty text.
  CString GetPath(CString vendor, CString mercado, CString codigo) const;
  // Appends "DataVendor", "Símbolo", "Descripción", "Decimales", "Tipo".
  void GetCabecera(CStringArray* cabecera) const;
  // An all-zero weekday record, whatever the arguments.
  st_periodo GenerarPeriodoVirtual(st_periodo periodo, int dia, tm* fecha, int modo) const;

  int GetSize() const { return static_cast<int>(m_Simbolos.GetSize()); }
  // The symbol at `index`, or null when there is none.
  tagSIMBOLO* GetItem(long index);
  Simbolos& GetItems() { return m_Simbolos; }
  const Simbolos& GetItems() const { return m_Simbolos; }
  const CString& GetPathArchivo() const { return m_Path; }
  CAdmMercados* GetMercados() const { return m_pMercados; }

  // The order of the symbol array: the codes' bytes.
  static int CompararCodigo(const tagSIMBOLO& a, const tagSIMBOLO& b);

  // Converts sessions after a load; nothing here (the workstation's subclass converts to local
  // time).
  virtual void ActualizarPeriodosVirtuales();

protected:
  // Copies into each symbol's DifHoraria that of the market whose code equals its Mercado;
  // symbols of unknown markets, and every symbol when there is no market table, keep theirs.
  void ActualizarDiferenciaHoraria();

private:
  template <class Match>
  int FindPos(Match match) const;
  template <class Match>
  void AppendMatches(ListaSimbolos* lista, Match match) const;

  Simbolos m_Simbolos;
  Simbolos m_Resultado;
  CString m_Path;
  CAdmMercados* m_pMercados = nullptr;
  CRITICAL_SECTION m_csGuardar;
};
