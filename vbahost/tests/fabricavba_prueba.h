// A user item's wrapper whose requests are answered without its worker: a calculate-range request
// records its range and runs, on a thread of its own that the caller joins (as the caller waits
// for a worker), what the test gives as user code and then, when the source is still valid, the
// wrapper's own work after a calculation. A parameter request is counted and answers the valid
// flag.
#pragma once

#include "base/variant.h"
#include "charts/admfuentes.h"

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace orv::test {

template <class T>
class CContestado : public T {
public:
  using T::T;

  int PostCalculateRange(long lPrimera, long lUltima) override {
    rangos.emplace_back(lPrimera, lUltima);
    std::thread trabajador([&] {
      if (usuario) usuario(lPrimera, lUltima);
      if (this->GetValida()) this->DespuesDeCalcular();
    });
    trabajador.join();
    return this->GetValida();
  }
  int PostSetParametros() override {
    ++nParametros;
    return this->GetValida();
  }

  // What user code does in OnCalculateRange (on the answering thread); none: nothing.
  std::function<void(long, long)> usuario;
  std::vector<std::pair<long, long>> rangos;
  int nParametros = 0;
};

// The daily price series of a symbol requested from a chart's manager: its entry, or -1.
inline int PedirSerieDiaria(CAdmFuentes& adm, const char* simbolo) {
  VARIANT codigo;
  VariantInit(&codigo);
  codigo.vt = VT_BSTR;
  codigo.bstrVal = orv::BstrFromUtf8(simbolo);
  const int entrada = adm.SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1, -1, FALSE);
  VariantClear(&codigo);
  return entrada;
}

}  // namespace orv::test
