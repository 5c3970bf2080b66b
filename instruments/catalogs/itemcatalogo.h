// Raw records of the analysis-tool catalog, stored byte for byte in "Catalogo.dat".
//
// Texts are Windows-1252 and NUL-terminated in their fixed fields (orv::SetTextField /
// orv::GetTextField convert them); a field of N bytes keeps at most N-1 characters. A new record is
// value-initialised (`tagITEMCATALOGO item{};`), which zeroes every byte, padding included, so that
// what reaches the file is always defined.
#pragma once

#include "base/fields.h"
#include "base/types.h"

#include <cstddef>
#include <cstdint>

// Kinds of catalog item (tagITEMCATALOGO::Tipo).
enum : BYTE {
  ITEM_TIPO_INDICADOR = 0,
  ITEM_TIPO_PAINTBAR = 1,
  ITEM_TIPO_SISTEMA = 2,
  ITEM_TIPO_CUARTO = 3,       // a fourth kind that the catalog only counts
  ITEM_TIPO_MACROTABLA = 5,   // table macro (a user item)
  ITEM_TIPO_TODOS = 4         // "every kind" of GetItemIDs; never stored in an item
};

// The first id given to items that users create; built-in items have smaller ids.
inline constexpr long ITEM_PRIMER_ID_USUARIO = 10000;

#pragma pack(push, 1)

struct tagITEMCATALOGO {
  std::int32_t Id;                     // item id
  char Codigo[21];                     // code, unique without regard to case
  char Nombre[51];
  char Descripcion[251];
  BYTE Reservado1;                     // padding
  std::int32_t NumeroParametros;       // parameters of the item in the catalog's list
  std::int32_t ParamEntrada;           // of which inputs (DesFormal 1)
  std::int32_t ParamSalida;            // output lines (DesFormal 2)
  BYTE Tipo;                           // ITEM_TIPO_...
  BYTE Owner;                          // 1 created by the user, 0 built in
  char Vendor[51];                     // maker ("Usuario" for user items)
  char ProgId[101];                    // ProgID of the item's user object
  // Path of the user project's compiled library (up to 260 characters). The field runs to byte
  // 755 inclusive: writers of the item copy up to 262 bytes here, the last of which is always 0.
  char RutaLibreria[262];
  std::int32_t Window;                 // 1 own panel, 0 over the price chart
  std::int32_t RepresentacionEscala;
  std::int32_t Escala;
  std::int32_t MaxBarsBack;            // bars needed before the first value
  float CotaEscalaSuperior;
  float CotaEscalaInferior;
  char TextoAmpliado[513];             // carried unchanged
  BYTE Reservado2[3];                  // padding
};

// A maker of catalog items: identified by name (exact comparison) and kind together.
struct st_fabricante {
  char Nombre[51];
  BYTE Tipo;  // kind of item the maker supplies
};

#pragma pack(pop)

ORV_RECORD_SIZE(tagITEMCATALOGO, 1296);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Id, 0);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Codigo, 4);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Nombre, 25);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Descripcion, 76);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Reservado1, 327);
ORV_RECORD_OFFSET(tagITEMCATALOGO, NumeroParametros, 328);
ORV_RECORD_OFFSET(tagITEMCATALOGO, ParamEntrada, 332);
ORV_RECORD_OFFSET(tagITEMCATALOGO, ParamSalida, 336);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Tipo, 340);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Owner, 341);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Vendor, 342);
ORV_RECORD_OFFSET(tagITEMCATALOGO, ProgId, 393);
ORV_RECORD_OFFSET(tagITEMCATALOGO, RutaLibreria, 494);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Window, 756);
ORV_RECORD_OFFSET(tagITEMCATALOGO, RepresentacionEscala, 760);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Escala, 764);
ORV_RECORD_OFFSET(tagITEMCATALOGO, MaxBarsBack, 768);
ORV_RECORD_OFFSET(tagITEMCATALOGO, CotaEscalaSuperior, 772);
ORV_RECORD_OFFSET(tagITEMCATALOGO, CotaEscalaInferior, 776);
ORV_RECORD_OFFSET(tagITEMCATALOGO, TextoAmpliado, 780);
ORV_RECORD_OFFSET(tagITEMCATALOGO, Reservado2, 1293);

ORV_RECORD_SIZE(st_fabricante, 52);
ORV_RECORD_OFFSET(st_fabricante, Nombre, 0);
ORV_RECORD_OFFSET(st_fabricante, Tipo, 51);
