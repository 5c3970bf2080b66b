// A chart file's sheets as the fuzz targets read them and the document that takes them. Each
// sheet's engine is a chart on a data-source manager of its own (empty, as a new page's, or with a
// series, a calculation and a line) behind the sheet's engine interface; the recording engine of
// the charts tests (charts/tests/motorgrabador.h) answers the rest of that interface, which the
// chart file's readers never call.
#pragma once

#include "graficofuentes.h"

#include "motorgrabador.h"  // charts/tests

#include "base/archive.h"
#include "base/file.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "utilkit/cmdgenerator.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace orv::fuzz {

// The engine of a sheet: a chart on its own manager.
class MotorGrafico : public CMotorGrabador {
public:
  explicit MotorGrafico(bool lleno) : grafico(lleno) {}
  CString GetCommand() override { return grafico.motor.GetCommand(); }
  BOOL SetCommand(const CString& texto) override { return grafico.motor.SetCommand(texto); }
  void Serialize(CArchive& ar) override { grafico.motor.Serialize(ar); }

  GraficoConFuentes grafico;
};

class Hoja : public CHojaTitulada {
public:
  explicit Hoja(bool lleno = false) : CHojaTitulada(motor, CString()), motor(lleno) {}
  MotorGrafico motor;
};

// The sheets a chart file is read into: at most kMaxHojas (a further one cannot be had, as when
// the frame cannot add a page).
class Documento : public orv::CDestinoArchivoGrafico {
public:
  static constexpr int kMaxHojas = 8;

  orv::CHojaArchivo* GetHoja(int j) override {
    if (j >= kMaxHojas) return nullptr;
    while (static_cast<int>(hojas.size()) <= j) hojas.push_back(std::make_unique<Hoja>());
    return hojas[static_cast<std::size_t>(j)].get();
  }
  void SetComandoDocumento(const CString& c) override { comando = c; }
  // The progress counts the records' text as read (a character outside ASCII takes more than its
  // byte), so it is not held to the length of the stream.
  void Avanzar(int n) override {
    Check(n >= 0, "the progress of a load went back");
    avance += n;
  }

  // The archive these sheets write, with a document record.
  std::string Escrito(const CString& registro = CString()) {
    std::vector<orv::CHojaArchivo*> lista;
    for (auto& h : hojas) lista.push_back(h.get());
    CMemFile f;
    {
      CArchive ar(&f, CArchive::store);
      orv::EscribirArchivoGrafico(ar, lista, registro);
      ar.Close();
    }
    return std::string(reinterpret_cast<const char*>(f.GetData()), static_cast<std::size_t>(f.GetLength()));
  }

  // Each sheet's title, engine record and objects by type, pane by pane (the objects' ids are the
  // chart's own and not compared).
  std::vector<std::tuple<CString, CString, std::vector<std::vector<int>>>> Resumen() {
    std::vector<std::tuple<CString, CString, std::vector<std::vector<int>>>> resumen;
    for (auto& h : hojas)
      resumen.emplace_back(h->titulo, h->motor.GetCommand(), TiposPorVentana(h->motor.grafico.motor));
    return resumen;
  }

  std::vector<std::unique_ptr<Hoja>> hojas;
  CString comando;
  long long avance = 0;
};

}  // namespace orv::fuzz
