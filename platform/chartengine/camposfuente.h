// The command fields that describe the data source of a chart object, shared by every object that
// draws a source (the price series, the lines of a calculation): what lets the chart request the
// source again (150-179, 2301), the values of its parameters (1400-1411, 1421) and the parameters
// of its special representation (1412-1420).
//
//   CCmdGenerator cmd;
//   orv::camposfuente::EscribirFuente(cmd, pFuente, pAdmGrafico);
//   orv::camposfuente::EscribirParametros(cmd, pFuente->GetParametros(), nDecimales);
//   ...
//   orv::camposfuente::CLectorParametros lector(pFuente->GetParametros(), strObjeto);
//   while (cmd.GetNextCampo(pos, id, valor)) lector.Leer(campo, valor, cmd, inicio);
#pragma once

#include "base/cstring.h"

class CAdmCatalogo;
class CAdmGraficoAbstract;
class CCmdGenerator;
class CFuenteDatos;
class CParametros;

namespace orv::camposfuente {

// Field ids.
enum : int {
  CAMPO_CLASE = 150,            // the entry's kind (1 the price series of a symbol)
  CAMPO_CODIGO = 151,           // 151-153 the symbol's code, market and vendor
  CAMPO_CATALOGO = 154,         // the catalog id
  CAMPO_FECHA_INICIAL = 155,    // 155/156 dates, 163/164 times of the first and the last bar asked
  CAMPO_FECHA_FINAL = 156,
  CAMPO_COMPRESION = 157,
  CAMPO_TIPO_COMPRESION = 158,
  CAMPO_ID = 159,
  CAMPO_TIPO_FUENTE = 162,      // 1 end of day, 0 intraday, 2 ticks, -1 any other source
  CAMPO_HORA_INICIAL = 163,
  CAMPO_HORA_FINAL = 164,
  CAMPO_PROGID = 165,           // a user item's ProgId
  CAMPO_PROV_CLASE = 170,       // per input: 170 kind, 171-173 symbol, 174 source type,
  CAMPO_PROV_CODIGO = 171,      //   177/178 compression, 179 id, 2301 the object that draws it
  CAMPO_PROV_TIPO = 174,
  CAMPO_PROV_COMPRESION = 177,
  CAMPO_PROV_TIPO_COMPRESION = 178,
  CAMPO_PROV_ID = 179,
  CAMPO_PROV_OBJETO = 2301,
  CAMPO_PARAM_PRIMERO = 1400,   // 1400 + type (1410 for type 11), 1421 + 1411 a list parameter
  CAMPO_PARAM_LISTA = 1411,
  CAMPO_PARAM_VALOR_LISTA = 1421,
  CAMPO_REP_PRIMERO = 1412,     // special-representation parameter i in 1412 + i
  CAMPO_REP_ULTIMO = 1420
};

// How the ProgId of a user item of the catalog is read (this library does not link the catalog; the
// program gives the reader when it registers its chart objects). Without one no ProgId is written.
using FnProgIdCatalogo = CString (*)(CAdmCatalogo* pCatalogo, long lIdCatalogo);
void SetLectorProgId(FnProgIdCatalogo fn);

// 150-179 and 2301: the source's kind, catalog id, ProgId, id and kind code; for a price series its
// symbol, compression and dates, for a calculation each input's kind, type, id, drawing object and
// symbol with this source's compression.
void EscribirFuente(CCmdGenerator& cmd, CFuenteDatos* pFuente, CAdmGraficoAbstract* pAdmGrafico);

// The current value of each parameter, in order, one field chosen by its type: 1400 + type for the
// whole-number types (0, 2, 4, 5, 7, 8; 11 as 1410), 1401 and 1403 for the real ones (10 and 5
// decimals), 1406 a text parameter's text (a number in its "%lf" form), 1409 with nDecimales, and
// 1421 then 1411 (its list of values) for a list parameter; types 10, 12 and 13 write nothing.
void EscribirParametros(CCmdGenerator& cmd, CParametros* pLista, int nDecimales);

// 1412 (0) and 1418 (6) with 3 decimals, 1413 (1) and 1419 (7) likewise but only when set, 1414-1417
// (2-5) and 1420 (8) truncated.
void EscribirRepSpecial(CCmdGenerator& cmd, CFuenteDatos* pFuente);
// A field of 1412-1420 read into the source (a value that is no number leaves its parameter).
// FALSE for a field outside the range.
BOOL LeerRepSpecial(CFuenteDatos* pFuente, int nCampo, const CString& strValor);

// Reads the parameter fields of a command, in order, into a parameter list. The parameters that
// write no field are passed over, so that those after them take their own; fields beyond the list
// are ignored. A value is refused, and its parameter keeps the value it had, when it is no finite
// number or lies outside the parameter's limits (when it has limits: LimInferior < LimSuperior); a
// refused value leaves an Error.log line naming the object, the parameter and the value. A refused
// field still counts: the next one goes to the next parameter.
class CLectorParametros {
public:
  // strObjeto names the object in the log lines; nSiguiente is the parameter the first field goes
  // to (a reader taken up again field by field).
  CLectorParametros(CParametros* pLista, const CString& strObjeto, int nSiguiente = 0);
  // One field (nInicio: the position GetNextCampo started from, where a 1411 list is read). TRUE
  // when it was a parameter field.
  BOOL Leer(int nCampo, const CString& strValor, const CCmdGenerator& cmd, int nInicio);
  // The parameter fields read (refused values included).
  int GetLeidos() const { return m_nLeidos; }
  // The parameter the next field goes to.
  int GetSiguiente() const { return m_nSiguiente; }

private:
  void SaltarSinCampo();
  // Sets a number after the checks; FALSE when refused.
  BOOL PonerNumero(int nParametro, double dValor, const CString& strValor);

  CParametros* m_pLista;
  CString m_strObjeto;
  int m_nSiguiente = 0;
  int m_nLeidos = 0;
};

}  // namespace orv::camposfuente
