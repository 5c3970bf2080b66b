// The market table: markets, their weekly trading sessions and time differences ("Mercados.dat").
//
// "Mercados.dat" is an archive holding only the market array: the archive's count form, then the
// 600-byte records of `st_mercado` in table order. `st_periodo`, the sessions of one weekday, is
// shared with the symbol record.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/fields.h"
#include "base/object.h"
#include "base/types.h"
#include "yrbcore/simbolo.h"

#include <cstddef>
#include <cstdint>

class CArchive;

// Seconds in a day; session times are seconds since midnight (0 to 86399).
inline constexpr std::int32_t kSegundosDia = 86400;
// Closing minus opening of a period from 00:00 to 23:59: a market that trades all day.
inline constexpr std::int32_t kPeriodoDiaCompleto = 86340;

#pragma pack(push, 1)

// One market.
struct st_mercado {
  char Codigo[6];                  // market code (5 characters); the key
  char Nombre[102];                // name (101 characters)
  std::int32_t NivelPos;           // position level ("Nivel Pos.")
  st_periodo Sesiones[kDiasSemana];  // Monday first
  std::int32_t NumDecimales;       // decimals of its prices
  char Pais[4];                    // country code (3 characters)
  std::int32_t DifHoraria;         // time difference in whole hours
};

#pragma pack(pop)

ORV_RECORD_SIZE(st_mercado, 600);
ORV_RECORD_OFFSET(st_mercado, Codigo, 0);
ORV_RECORD_OFFSET(st_mercado, Nombre, 6);
ORV_RECORD_OFFSET(st_mercado, NivelPos, 108);
ORV_RECORD_OFFSET(st_mercado, Sesiones, 112);
ORV_RECORD_OFFSET(st_mercado, NumDecimales, 588);
ORV_RECORD_OFFSET(st_mercado, Pais, 592);
ORV_RECORD_OFFSET(st_mercado, DifHoraria, 596);

// The Spanish name of weekday `dia` (0 Monday ... 6 Sunday), or an empty text.
CString NombreDiaSemana(int dia);

class CAdmMercados : public CObject {
  DECLARE_DYNCREATE(CAdmMercados)
public:
  using Mercados = CArray<st_mercado, const st_mercado&>;
  using Horario = CArray<st_periodo, const st_periodo&>;

  CAdmMercados();
  ~CAdmMercados() override;

  // Keeps `path` and reads the table from it, replacing every market. 1, or 0 when the file
  // cannot be opened or read (the table is then unchanged). A file that is not a market table
  // (truncated, or a count larger than the file) raises CArchiveException* to the caller and
  // leaves the table unchanged.
  int Load(CString path);
  // Safe save over the file kept by Load; `name` does not choose the target. Shows
  // "No se han podido guardar los cambios en los mercados." on failure. TRUE when saved.
  BOOL Save(CString name);
  void Serialize(CArchive& ar) override;

  // 0 when a market has that code; otherwise appends it and returns 1.
  int Add(const st_mercado& mercado);
  int IsItem(CString codigo) const;
  int RemoveCodigo(CString codigo);
  int RemoveNombre(CString nombre);

  st_mercado* GetItemCodigo(CString codigo);
  st_mercado* GetItemNombre(CString nombre);
  int GetPosCodigo(CString codigo) const;
  int GetPosNombre(CString nombre) const;
  // NumDecimales of the market with that code, or 0.
  int GetNumDecimales(CString codigo) const;
  // DifHoraria of the market with that NAME, or 0.
  int GetDifHoraria(CString nombre) const;
  // Append the seven weekday records (Monday first) of the market with that code / name;
  // nothing when there is none.
  void GetHorario(CString codigo, Horario* horario) const;
  void GetHorarioNombre(CString nombre, Horario* horario) const;
  // Appends "Código", "Nombre", "Nivel Pos.".
  void GetCabecera(CStringArray* cabecera) const;

  int GetSize() const { return static_cast<int>(m_Mercados.GetSize()); }
  // The market at `index`, or null when there is none.
  st_mercado* GetItem(int index);
  Mercados& GetItems() { return m_Mercados; }
  const Mercados& GetItems() const { return m_Mercados; }
  const CString& GetPath() const { return m_Path; }

private:
  static void AppendWeek(const st_mercado& mercado, Horario* horario);

  Mercados m_Mercados;
  CString m_Path;
};
