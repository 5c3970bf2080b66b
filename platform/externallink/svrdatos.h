// The price series of the price-data folder: CSvrDatosINT (intraday, from the minute file ".min")
// and CSvrDatosFD (end of day, from the daily file ".fd") of one symbol (lectorprecios.h tells
// where the files lie and how damaged lines are treated).
//
// A server is made with a copy of the symbol record, then given its compression (SetCompresion,
// SetTipoCompresion) and date range (SetFechaInicial, SetFechaFinal) and loaded with Cargar (the
// data folder, "<dir>/Livaro/Datos/"). Loading keeps the bars whose date lies in the range (a
// bound that is not a valid date after 1899-12-30 bounds nothing), compresses them
// (compresion.h) and replaces the series. A file that cannot be read leaves the series empty; a
// file with damaged lines gives its good bars. Either is written to the error log, and the last
// reading's outcome stays available (GetLectura). Loading again reads the file again.
//
// The series answers GetDatos like CFuenteMemoria (fields 0 to 9) on every line: a price series
// has one line, and its consumers read it under the line the data-source manager gives them. A
// file of the breadth form gives a market-breadth series: advances, declines and their volumes in
// the fields CAMPO_AVANCES, CAMPO_DESCENSOS, CAMPO_VOLUMEN_AVANCES and CAMPO_VOLUMEN_DESCENSOS,
// which the market-breadth indicators read (GetLectura().nForma tells which form was read).
// Calcular does nothing and every line is valid. The server for ticks does not exist: a request
// for ticks makes no series.
#pragma once

#include "base/cstring.h"
#include "externallink/lectorprecios.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/simbolo.h"

class CSvrDatos : public CFuenteMemoria {
  DECLARE_DYNAMIC(CSvrDatos)
public:
  ~CSvrDatos() override;

  // The symbol record (n = 0); null for any other n.
  tagSIMBOLO* GetSimbolo(int n) override;
  void Cargar(CString carpeta) override;
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  const double* GetSerieContigua(int nCampo, int nLinea) override;

  // The outcome of the last Cargar and the file it read.
  const tagLECTURA_PRECIOS& GetLectura() const { return m_Lectura; }
  const std::string& GetRuta() const { return m_Ruta; }

protected:
  CSvrDatos(const tagSIMBOLO& simbolo, BOOL bIntradia, const char* pszExtension);

private:
  tagSIMBOLO m_Simbolo;
  const char* m_pszExtension;
  tagLECTURA_PRECIOS m_Lectura;
  std::string m_Ruta;
};

class CSvrDatosINT : public CSvrDatos {
  DECLARE_DYNAMIC(CSvrDatosINT)
public:
  // Minute bars compressed to nCompresion minutes (the compression can be changed before Cargar).
  CSvrDatosINT(tagSIMBOLO simbolo, int nCompresion);
};

class CSvrDatosFD : public CSvrDatos {
  DECLARE_DYNAMIC(CSvrDatosFD)
public:
  explicit CSvrDatosFD(tagSIMBOLO simbolo);
};
