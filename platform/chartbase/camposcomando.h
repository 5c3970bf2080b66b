// The field ids of the chart objects' command strings.
//
// The base's own fields (CObjetoGrafico, COGBasico, COGBasicoNpt and the font fields of
// CObjectGDI::AddLogFont) take the range 9000-9099, which no object uses. The object classes'
// fields follow, class by class along each chain of derivation; an object reads its base's fields
// first and then walks all fields, ignoring ids it does not know, so an id must mean one thing
// along a whole chain. The collision test of the chart-object base checks that, and each new object
// class adds its ids here.
#pragma once

// ---- CObjetoGrafico ----------------------------------------------------------------------------------
enum : int {
  CAMPO_OG_NOMBRE = 9001,             // text
  CAMPO_OG_ID_INTERNO = 9002,         // int, written only while the chart stores into a document
  CAMPO_OG_ID_INTERNO_PADRE = 9003,   // int, idem
  CAMPO_OG_VISIBLE = 9004,            // 0/1
  CAMPO_OG_COLOR = 9005,              // COLORREF
  CAMPO_OG_COLOR_RELLENO = 9006,      // COLORREF
  CAMPO_OG_ESTILO = 9007,             // pen style
  CAMPO_OG_GROSOR = 9008,             // pen width
  CAMPO_OG_PROLONGAR_DERECHA = 9009,  // 0/1
  CAMPO_OG_PROLONGAR_IZQUIERDA = 9010,
  CAMPO_OG_ALERTAS_ACTIVAS = 9011,    // the alert group: active, warn up, warn down (0/1)
  CAMPO_OG_AVISAR_SUBE = 9012,
  CAMPO_OG_AVISAR_BAJA = 9013,
  CAMPO_OG_ID_OBJETO = 9014,          // int
  CAMPO_OG_USAR_ESCALA_PADRE = 9015,  // 0/1
  CAMPO_OG_SONIDO_ACTIVO = 9016,      // the new-tick sound: switch, value, file
  CAMPO_OG_SONIDO_VALOR = 9017,
  CAMPO_OG_SONIDO_FICHERO = 9018,
  CAMPO_OG_NUM_NIVELES = 9019,        // the level list: the count (0-64) ...
  CAMPO_OG_NIVEL = 9020,              // ... then one field per level, in order (double, 10 decimals)
  CAMPO_OG_REPRESENTACION = 9021      // the representation type (0-11), set through SetTipoRepresentacion
};

// ---- COGBasico: the two points, then the drawing state ----------------------------------------------
enum : int {
  CAMPO_OGB_FECHA1 = 9040,     // first point: date YYYYMMDD
  CAMPO_OGB_HORA1 = 9041,      // time HHMM
  CAMPO_OGB_PRECIO1 = 9042,    // price (double, 10 decimals)
  CAMPO_OGB_EXTRA1 = 9043,     // bars after the last bar (st_punto::nBarrasExtra)
  CAMPO_OGB_FECHA2 = 9044,     // second point, likewise
  CAMPO_OGB_HORA2 = 9045,
  CAMPO_OGB_PRECIO2 = 9046,
  CAMPO_OGB_EXTRA2 = 9047,
  CAMPO_OGB_ESTADO = 9048      // points placed (2 for a finished object)
};

// ---- COGBasicoNpt: the number of points, then each point's four fields in order -----------------------
enum : int {
  CAMPO_OGN_NUM_PUNTOS = 9060,
  CAMPO_OGN_FECHA = 9061,
  CAMPO_OGN_HORA = 9062,
  CAMPO_OGN_PRECIO = 9063,
  CAMPO_OGN_EXTRA = 9064
};

// ---- CObjectGDI::AddLogFont: the members of a LOGFONT, then its face name ------------------------------
enum : int {
  CAMPO_FUENTE_ALTO = 9080,
  CAMPO_FUENTE_ANCHO = 9081,
  CAMPO_FUENTE_ESCAPE = 9082,
  CAMPO_FUENTE_ORIENTACION = 9083,
  CAMPO_FUENTE_PESO = 9084,
  CAMPO_FUENTE_CURSIVA = 9085,
  CAMPO_FUENTE_SUBRAYADO = 9086,
  CAMPO_FUENTE_TACHADO = 9087,
  CAMPO_FUENTE_JUEGO = 9088,
  CAMPO_FUENTE_PRECISION_SALIDA = 9089,
  CAMPO_FUENTE_PRECISION_RECORTE = 9090,
  CAMPO_FUENTE_CALIDAD = 9091,
  CAMPO_FUENTE_PASO_FAMILIA = 9092,
  CAMPO_FUENTE_NOMBRE = 9093,
  // Written by the chart engine into the record of a series or calculation on a fixed scale of its
  // own: the scale's minimum and maximum.
  CAMPO_OG_ESCALA_MINIMO = 9096,
  CAMPO_OG_ESCALA_MAXIMO = 9097
};

// The first and the last id of the base's range.
inline constexpr int CAMPO_BASE_PRIMERO = 9000;
inline constexpr int CAMPO_BASE_ULTIMO = 9099;

// ---- The fields of the object classes, class by class ---------------------------------------------------
//
// Each class lists the ids it writes or reads itself (a field written once per line or per level is
// listed once), and names the class it derives from; a class reads its base's fields through the
// base. The base's own range (9000-9099, the font fields included) belongs to no object class.

#include <span>

struct st_CampoObjeto {
  int nId;
  const char* pszSignificado;
};

struct st_CamposClase {
  const char* pszClase;
  const char* pszBase;  // null for CObjetoGrafico
  std::span<const st_CampoObjeto> campos;
};

// Every class, the base classes first.
std::span<const st_CamposClase> GetCamposClases();

#include "base/cstring.h"

namespace orv::campos {

// A field value read as a whole number: an optional sign and digits only (no blanks, no decimal
// part), within [min, max]. False (out unchanged) otherwise.
bool LeerEntero(const CString& valor, long long min, long long max, long long& out);
// A field value read as a finite decimal number ('.' as decimal point, whatever the locale).
bool LeerDoble(const CString& valor, double& out);

}  // namespace orv::campos
