// The calculation type table: every type id of the built-in calculation classes (1 to 139) with
// its name string, class, base, library, open-range flag, embedded helpers and the fixed further
// constructor arguments the factory passes; and the registry of how each class is made.
//
// The table is constant data and complete whichever libraries are loaded. The registry is filled
// by the indicator libraries: each one registers its classes when it is loaded (a static
// registrar object in the library) and also exports RegistrarClases_<library>() for a program
// that wants to make sure (the call is idempotent). CrearCalculo makes an object of a registered
// id; ids 126 to 131 are never created by id.
//
//   const tagTIPO_CALCULO* t = BuscarTipoCalculo(23);           // "AvSimple", CEstMMSimple, ...
//   tagCREAR_CALCULO c; c.pFuente = &precios; c.nLinea = 0;
//   std::unique_ptr<CFuenteDatos> sma(CrearCalculo(23, c));     // null while studies1 is absent
#pragma once

#include "base/collections.h"
#include "base/types.h"
#include "yrbcore/fuentedatos.h"

#include <initializer_list>
#include <vector>

// Which open ranges Calcular accepts (first -1 = whole series, last -2 = to the end).
enum RANGO_CALCULO : int {
  RANGO_CERRADO = 0,     // first and last are taken as given
  RANGO_ABIERTO = 1,     // (-1, -2) accepted
  RANGO_SOLO_ULTIMA = 2  // only last = -2 accepted
};

// How the factory constructs a class.
enum CONSTRUCCION_CALCULO : int {
  CONSTRUCCION_FUENTE = 0,       // (source, line[, the fixed further arguments])
  CONSTRUCCION_PROVEEDORES = 1,  // (CArray<tagPROVEEDOR>&): the multi-source classes
  CONSTRUCCION_SIMBOLO = 2,      // (tagSIMBOLO, source, line)
  CONSTRUCCION_NINGUNA = 3       // not created by id
};

struct tagTIPO_CALCULO {
  long lTipo;                        // the type id, 1 to 139
  const char* pszNombre;             // the name string the constructor gives the base
  const char* pszClase;
  const char* pszBase;
  const char* pszLibreria;           // studies1, tools1, indicators1..4, statistics
  RANGO_CALCULO nRango;
  const char* pszIncrustados;        // the classes it embeds, comma separated ("" for none)
  CONSTRUCCION_CALCULO nConstruccion;
  const char* pszArgumentos;         // the factory's further constructor arguments ("" for none)
};

// The whole table, ordered by id.
const std::vector<tagTIPO_CALCULO>& GetTablaTiposCalculo();
// The row of an id; null for an id that belongs to no class (127 to 131, out of range).
const tagTIPO_CALCULO* BuscarTipoCalculo(long lTipo);
// The row whose name string is exactly this text; null when none.
const tagTIPO_CALCULO* BuscarTipoCalculo(const char* pszNombre);

// Whether the value of a class at any bar follows from the whole series it reads, so that a
// calculation of the newest bars alone leaves the earlier ones wrong: the lines fitted to every
// bar (regression, its bands, the range levels), the values scaled by the extremes the series
// reached (the percentage forms), the levels laid out from the last bar backwards, and the band
// that rebuilds its line on every call.
BOOL CalculoDeTodaLaSerie(long lTipo);
// Whether that holds for a source: its own class, or any source it reads, however deep, is one of
// them. Its real-time update is then a full calculation.
BOOL DependeDeTodaLaSerie(CFuenteDatos* pFuente);
// Whether a class reads a market-breadth series (advances, declines and the volume of each, ids 60
// to 76): on a price series its ratios divide by counts that are not there.
BOOL CalculoDeAmplitud(long lTipo);

// What the factory hands a constructor. Only the members the class's construction form reads
// matter: source and line; the provider list (multi-source); the symbol record (its copy).
struct tagCREAR_CALCULO {
  CFuenteDatos* pFuente = nullptr;
  int nLinea = 0;
  const CArray<tagPROVEEDOR>* pProveedores = nullptr;
  const tagSIMBOLO* pSimbolo = nullptr;
};

// Makes a new object of a class; null when it cannot (a form without its argument).
using PFN_CREAR_CALCULO = CFuenteDatos* (*)(const tagCREAR_CALCULO& args);

// One parameter of a class's parameter array, in array order: its name, whether it travels in the
// double view (otherwise the int view) and its default. Developer tools build arrays from it.
struct tagPARAMETRO_CALCULO {
  const char* pszNombre;
  BOOL bReal;
  double dDefecto;
};

// Registers how the class of an id is made. FALSE (nothing registered) for an id outside the
// table, a null function, or an id already registered with another function.
BOOL RegistrarCalculo(long lTipo, PFN_CREAR_CALCULO pfnCrear, std::vector<tagPARAMETRO_CALCULO> parametros = {});
// The parameters registered with an id (empty when none or not registered).
std::vector<tagPARAMETRO_CALCULO> GetParametrosCalculo(long lTipo);
// A parameter array of an id: the given values in order, the defaults for the rest, each in its
// view.
std::vector<st_variable> ArmarParametrosCalculo(long lTipo, const std::vector<double>& valores);
// Whether an id has a registered class.
BOOL CalculoRegistrado(long lTipo);
// The registered ids, ascending.
std::vector<long> GetCalculosRegistrados();
// A new object of the class of an id, owned by the caller; null when the id has no registered
// class or is not created by id (126 to 131).
CFuenteDatos* CrearCalculo(long lTipo, const tagCREAR_CALCULO& args);

// The usual maker: a class with the single-source constructor (source, line).
template <class T>
CFuenteDatos* CrearCalculoFuente(const tagCREAR_CALCULO& args) {
  return new T(args.pFuente, args.nLinea);
}

// Registers a list of (id, maker) pairs when built; a library holds one as a static object so
// that loading the library fills the registry.
struct CRegistroCalculos {
  struct Entrada {
    long lTipo;
    PFN_CREAR_CALCULO pfnCrear;
    std::vector<tagPARAMETRO_CALCULO> parametros = {};
  };
  explicit CRegistroCalculos(std::initializer_list<Entrada> entradas) {
    for (const Entrada& e : entradas) RegistrarCalculo(e.lTipo, e.pfnCrear, e.parametros);
  }
};
