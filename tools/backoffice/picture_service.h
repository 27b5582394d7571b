#pragma once

#include <string>

#include "api_reply.h"

namespace pos::backoffice {

class Database;

// The pictures behind the image addresses of products, agents and cashiers, drawn on request.
class PictureService {
  public:
    explicit PictureService(Database& db);

    // path: "/images/<products|agents|users>/<id>.png"
    ApiReply picture(const std::string& path);

  private:
    Database& db_;
};

}  // namespace pos::backoffice
