#pragma once

// Made-up customers for the orders that the demo invents: the two weeks of
// past sales of a seed and the orders that --simulate places.

#include <QRandomGenerator>
#include <QString>

namespace DevServer::People {

QString customer(QRandomGenerator &random);
// Most orders carry no note: then the text is empty.
QString note(QRandomGenerator &random);

} // namespace DevServer::People
