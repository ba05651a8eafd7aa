#include "iicomcomm.h"

IICOMcomm::IICOMcomm(QObject *parent)
    : QObject(parent)
{ }

IICOMcomm::~IICOMcomm() = default;
