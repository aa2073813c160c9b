// Every route family of the stand-in, registered in this order.
import adminAudit from './admin-audit.mjs';
import adminOverview from './admin-overview.mjs';
import adminPlugins from './admin-plugins.mjs';
import adminUsers from './admin-users.mjs';
import auth from './auth.mjs';
import catalog from './catalog.mjs';
import content from './content.mjs';
import downloads from './downloads.mjs';
import notion from './notion.mjs';
import releases from './releases.mjs';
import track from './track.mjs';

export const routeModules = [auth, track, content, releases, downloads, catalog, adminAudit, adminUsers, adminPlugins, adminOverview, notion];
