#pragma once

// The operations of the interface, one function each, grouped in files by
// subject. Each checks the caller and every member it reads.

#include "apiaccess.h"
#include "fields.h"
#include "http.h"

#include <QCoroTask>

namespace DevServer::Api {

// The caller, the request's members (body for POST, query for GET) and the
// place that "place" names, checked in that order.
struct PlaceCall {
    Account account;
    Fields fields;
    PlaceAccess access;
};
Outcome<PlaceCall> placeCall(const Request &request, Need need);

// Sign-in and places. Sign-in answers once the password has been checked
// on a worker thread; the request must outlive it.
QCoro::Task<Reply> login(const Request &request);
Reply logout(const Request &request);
Reply me(const Request &request);
Reply panels(const Request &request);

// Orders
Reply orders(const Request &request);
Reply orderStatus(const Request &request);
Reply customerOrder(const Request &request);

// Menu
Reply saveMenu(const Request &request);
Reply setAvailability(const Request &request);

// Place settings, staff and sales
Reply ordering(const Request &request);
Reply setOrdering(const Request &request);
Reply setOpenState(const Request &request);
Reply staff(const Request &request);
Reply setStaff(const Request &request);
Reply sales(const Request &request);

} // namespace DevServer::Api
