// The row record of the property editor (st_Atributo), its sub-records, the row kinds, and the
// array of rows an object hands to the editor (CArrayAtributos).
//
// A chart object describes each row of its property pages with one st_Atributo: the label, the
// page that shows it, the kind (which editor the row gets) and the value area that kind uses. It
// appends the row with CArrayAtributos::Add, keeps the index Add returns, gives the array to the
// editor and, once the user accepts, reads the row back at that index with GetAt. A record starts
// with the initial values given field by field below; page, kind and the fields without an
// initial value start at 0. Copies are member by member and independent of their source (texts
// are copied as values, fixed texts and numbers byte for byte).
//
// What each kind edits (the editor draws the matching control):
//    0 ATRIB_ENTERO       whole number: entero (value, limits)
//    1 ATRIB_DECIMAL      decimal number: anNumeros[0] (value, decimals, limits)
//    2 ATRIB_COLOR        colour: crColor
//    3 ATRIB_TEXTO        text: strTexto
//    5 ATRIB_FUENTE       font: fuente (LOGFONT, colour, size in tenths of a point)
//    6 ATRIB_BOOLEANO     yes/no parameter: entero.nValor (0 or 1; entero.nValor2 the original)
//    7 ATRIB_ESTILO       line style: entero.nValor (pen style)
//    8 ATRIB_GROSOR       line width: entero.nValor (pen width)
//   10 ATRIB_REPRESENTACION  representation: entero.nValor the representation type, its dependent
//                        settings in representacion, the base level in anNumeros[0] (kept as a
//                        float) and the fill colour in crColor, both shown when anEnteros[0] is 1
//   11 ATRIB_CHECK       check box: check (state and caption)
//   12 ATRIB_PRECIO      price field of a parameter: entero.nValor (0 close, 1 high, 2 low, 3 open,
//                        4 volume, 8 and 9 the two derived prices)
//   13 ATRIB_COLORES_BARRA  bar colours: the three coloresBarra (colour and caption)
//   14 ATRIB_NIVELES     level list: niveles (levels, their number, the preset kind, the presets
//                        block and the store-as-default flag)
//   15 ATRIB_FECHA       date: fecha (the date part; its time of day is kept)
//   16 ATRIB_COMPRESION  compression: anCompresion[0] the type (0 ticks, 1 minutes, 2 days,
//                        3 weeks, 4 months), [1] the units, up to [4]; [2] and [3] are kept
//   35 ATRIB_PARAMETRO   parameter value: entero (value and limits)
//   36 ATRIB_OPCIONES    list of options: opciones (values and texts, their number, the selected
//                        option's value)
//   37 ATRIB_TRES_NUMEROS  three decimal numbers: anNumeros[0..2]; their labels are strEtiqueta,
//                        strCaption and strTexto
//   46 ATRIB_INTERRUPTORES  three check boxes under a caption: strCaption and interruptores
//   52 ATRIB_SONIDO      sound file: sonido (switch and file), strTexto2 the file filter
//                        ("description|patterns|"), strTexto3 the switch's caption
// A row of any other kind is not shown and comes back as it went in.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/fields.h"
#include "base/geometry.h"
#include "base/types.h"

#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstdint>

// Row kinds.
enum : int {
  ATRIB_ENTERO = 0,
  ATRIB_DECIMAL = 1,
  ATRIB_COLOR = 2,
  ATRIB_TEXTO = 3,
  ATRIB_FUENTE = 5,
  ATRIB_BOOLEANO = 6,
  ATRIB_ESTILO = 7,
  ATRIB_GROSOR = 8,
  ATRIB_REPRESENTACION = 10,
  ATRIB_CHECK = 11,
  ATRIB_PRECIO = 12,
  ATRIB_COLORES_BARRA = 13,
  ATRIB_NIVELES = 14,
  ATRIB_FECHA = 15,
  ATRIB_COMPRESION = 16,
  ATRIB_PARAMETRO = 35,
  ATRIB_OPCIONES = 36,
  ATRIB_TRES_NUMEROS = 37,
  ATRIB_INTERRUPTORES = 46,
  ATRIB_SONIDO = 52
};

// The most items of an item list or option list, the most levels of a level list, and the
// longest text of an item (Windows-1252 bytes).
inline constexpr int ATRIB_MAX_ELEMENTOS = 10;
inline constexpr int ATRIB_MAX_NIVELES = 12;
inline constexpr int ATRIB_MAX_TEXTO_ELEMENTO = 51;

// Integer descriptor: a value, a second value (a parameter's original value) and the limits.
struct st_DescEntero {
  int nValor = 0;
  int nValor2 = 0;
  int nMinimo = INT_MIN;
  int nMaximo = INT_MAX;
};

// Number descriptor: a value, the decimals it is shown with and single-precision limits. The
// initial limits (the largest float either way) mean "no limit".
struct st_DescNumero {
  double dValor = 0.0;
  int nDecimales = 2;
  float fMinimo = -FLT_MAX;
  float fMaximo = FLT_MAX;
};

// An int with a caption (a check box's state and text, a colour and its label).
struct st_IntTexto {
  int nValor = 0;
  CString strTexto;
};

// One item of a list: a value and a fixed text (Windows-1252, NUL-terminated, at most 51 bytes).
struct st_Elemento {
  int nValor = 0;
  char szTexto[ATRIB_MAX_TEXTO_ELEMENTO + 1] = {};

  void SetTexto(const CString& texto) { orv::SetTextField(szTexto, texto); }
  CString GetTexto() const { return orv::GetTextField(szTexto); }
};

// A list of up to ten items and the number in use.
struct st_ListaElementos {
  st_Elemento aElementos[ATRIB_MAX_ELEMENTOS];
  int nNumElementos = 0;

  // Appends an item; FALSE when the list is full.
  BOOL Add(int nValor, const CString& texto);
  // The number in use, kept within 0..10 (a record may carry any number).
  int GetNumero() const;
};

// The dependent settings of the representation kinds (kind 10).
struct st_RepPuntoFigura {  // point and figure
  st_IntTexto porcentual;      // the box is a percentage; the caption of its check box
  st_DescEntero inversion;     // reversal, in boxes
  st_DescNumero caja;          // box size
  int nPrecio = 0;             // the price: the value of one item of `precios`
  st_ListaElementos precios;
};

struct st_RepRuptura {  // line break
  st_DescEntero lineas;        // number of lines
  int nPrecio = 0;
  st_ListaElementos precios;
};

struct st_RepCaja {  // the second box representation
  st_IntTexto porcentual;
  st_DescNumero caja;
  int nPrecio = 0;
  st_ListaElementos precios;
};

struct st_BloqueRepresentacion {
  st_RepPuntoFigura puntoFigura;
  st_RepRuptura ruptura;
  st_RepCaja caja;
};

// A font with its colour and its size in tenths of a point.
struct st_Fuente {
  int nPuntos = 0;
  LOGFONT lf{};
  COLORREF crColor = 0;
};

// The presets block of the level objects: their built-in level table and the default table the
// user stored, 216 bytes, little-endian. The level-list row carries it; the editor fills the
// stored table when the user makes the levels the default.
struct st_PredeterminadosNiveles {
  double adNivelesFijos[ATRIB_MAX_NIVELES];      // built-in levels, percentages
  std::int32_t nNumFijos;                        // built-in levels in use
  std::int32_t nTipoFijo;                        // preset kind of the built-in table
  double adNivelesGuardados[ATRIB_MAX_NIVELES];  // stored default levels
  std::int32_t nNumGuardados;                    // stored levels in use
  std::int32_t nTipoGuardado;                    // preset kind of the stored table
  BYTE reservado[8];
};
ORV_RECORD_SIZE(st_PredeterminadosNiveles, 216);
ORV_RECORD_OFFSET(st_PredeterminadosNiveles, adNivelesFijos, 0);
ORV_RECORD_OFFSET(st_PredeterminadosNiveles, nNumFijos, 96);
ORV_RECORD_OFFSET(st_PredeterminadosNiveles, nTipoFijo, 100);
ORV_RECORD_OFFSET(st_PredeterminadosNiveles, adNivelesGuardados, 104);
ORV_RECORD_OFFSET(st_PredeterminadosNiveles, nNumGuardados, 200);
ORV_RECORD_OFFSET(st_PredeterminadosNiveles, nTipoGuardado, 204);
ORV_RECORD_OFFSET(st_PredeterminadosNiveles, reservado, 208);

// Preset kinds of a level list, as the level-list editor names them. Kind 2 goes with the Gann
// table, the one a level object starts with when no default is stored.
enum : int {
  NIVELES_PERSONALIZADO = 0,
  NIVELES_FIBONACCI = 1,
  NIVELES_GANN = 2,
  NIVELES_VELOCIDAD = 3
};

// The level block (kind 14). The 52 ints of level-line settings are the first 208 bytes of the
// object's presets block (st_PredeterminadosNiveles), which the object copies in whole; the
// settings flag follows them. The object sets the flag to 0; the editor sets it when the user
// makes the levels the default, and then has written them into the stored table of the block.
struct st_BloqueNiveles {
  double adNiveles[ATRIB_MAX_NIVELES] = {};  // the levels, percentages
  int nNumNiveles = 0;                       // levels in use
  float fTipo = 0.0f;                        // the object's preset kind (a small whole number)
  std::int32_t anAjustes[52] = {};           // the object's level-line settings, copied whole
  int nGuardar = 0;                          // settings flag: store the levels as the default
  int nReservado = 0;

  int GetTipo() const;
  void SetTipo(int nTipo);
  // The number of levels in use, kept within 0..12.
  int GetNumero() const;
  // The presets block the settings hold (its reserved bytes zero) and the reverse.
  st_PredeterminadosNiveles GetPredeterminados() const;
  void SetPredeterminados(const st_PredeterminadosNiveles& bloque);
};
static_assert(sizeof(st_BloqueNiveles::anAjustes) == offsetof(st_PredeterminadosNiveles, reservado),
              "the level-line settings are the presets block without its reserved bytes");

// The option list (kind 36).
struct st_ListaOpciones {
  st_Elemento aOpciones[ATRIB_MAX_ELEMENTOS];
  int nNumOpciones = 0;
  int nSeleccion = 0;  // the value of the chosen option

  BOOL Add(int nValor, const CString& texto);
  int GetNumero() const;
};

// The range block: the editor's own, set by no chart object.
struct st_BloqueRango {
  int anEnteros[2] = {};
  double dDesde = 0.0;
  double dHasta = 1000.0;
  double dMinimo = -3.4028234663852886e38;
  double dMaximo = 3.4028234663852886e38;
  int nModo = 0;
  int nExtra = 0;
  int nNumero = 0;
  st_DescNumero numero{0.0, 2, FLT_MIN, FLT_MAX};
  st_DescEntero entero;
  st_DescNumero numero2{0.0, 2, FLT_MIN, FLT_MAX};
  int anValores[7] = {0, 0, 0, 0, 0, INT_MIN, INT_MAX};
};

// The sound block (kind 52): the switch and the file, and the sound's value.
struct st_Sonido {
  int nModo = 1;
  st_IntTexto activo;  // switched on; the sound file
  int nReservado = 0;
  int nValor = 64;
  int nExtra = 0;
};

struct st_Atributo {
  CString strEtiqueta;            // 1  the row's label
  CString strCaption;             // 2  the group caption (kinds 37, 46)
  int nPagina = 0;                // 3  the page that shows the row
  int nTipo = 0;                  // 4  the kind
  int nReservado = 0;             // 5
  int nFlag = 1;                  // 6
  st_DescEntero entero;           // 7  kinds 0, 6, 7, 8, 10, 12, 35
  st_DescEntero entero2;          // 8
  st_BloqueRepresentacion representacion;  // 9  kind 10
  st_DescNumero anNumeros[3];     // 10 kinds 1, 10, 35 (the first), 37 (all three)
  COLORREF crColor = 0;           // 11 kinds 2, 10 (the fill colour)
  CString strTexto;               // 12 kinds 3, 13, 37
  CString strTexto2;              // 13 kind 52
  CString strTexto3;
  st_Fuente fuente;               // 14 kind 5
  int anEnteros[2] = {};          // 15 kind 10 (the first: show level and fill), 35
  st_IntTexto check;              // 16 kind 11
  st_IntTexto coloresBarra[3] = {{0, "Color de la Barra"}, {0, "Color de la Apertura"}, {0, "Color del Cierre"}};  // 17
  st_BloqueNiveles niveles;       // 18 kind 14
  int anCompresion[5] = {0, 5, 0, 0, 0};  // 19 kind 16
  COleDateTime fecha;             // 20 kind 15
  st_BloqueRango rango;           // 21
  st_ListaOpciones opciones;      // 22 kind 36
  st_IntTexto interruptores[3];   // 23 kind 46
  st_Sonido sonido;               // 24 kind 52
};

// The rows an object hands to the editor.
class CArrayAtributos : public CArray<st_Atributo, const st_Atributo&> {
public:
  // Appends a copy of the row; returns its index.
  int Add(const st_Atributo& atributo) { return static_cast<int>(CArray::Add(atributo)); }
  // A copy of the row at nIndex (an index out of range throws std::out_of_range).
  st_Atributo GetAt(int nIndex) const { return CArray::GetAt(nIndex); }
  int GetSize() const { return static_cast<int>(CArray::GetSize()); }
};
