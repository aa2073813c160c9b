// The support id and the plain-text diagnostic report, both read from the
// install manifest document.

/** The parts of the install manifest the report reads. */
export interface ReportManifest {
  settings?: { language?: string };
  hostApps: { davinciResolve: { installRoots: Record<string, { path: string | null }> } };
  installations: readonly {
    pluginName: string;
    pluginType: string;
    version: string;
    status: string;
    installFolder: string;
  }[];
  activity: readonly unknown[];
}

const hex = (n: number) => n.toString(16).toUpperCase();

/** "KIVO-<records>-<activity entries>-LOCAL", both counts in upper-case hexadecimal. */
export function supportId(manifest: ReportManifest): string {
  return `KIVO-${hex(manifest.installations.length)}-${hex(manifest.activity.length)}-LOCAL`;
}

export function hasConfiguredRoot(manifest: ReportManifest): boolean {
  return Object.values(manifest.hostApps.davinciResolve.installRoots).some((root) => !!root.path);
}

export function buildSupportReport(manifest: ReportManifest, now: Date = new Date()): string {
  const installed = manifest.installations.filter((record) => record.status === 'installed');
  const roots = Object.entries(manifest.hostApps.davinciResolve.installRoots);
  return [
    '=== KIVO Manager Diagnostic Report ===',
    `Generated: ${now.toISOString()}`,
    `Support ID: ${supportId(manifest)}`,
    '',
    '--- Install Manifest ---',
    `Installations: ${manifest.installations.length}`,
    `Activities: ${manifest.activity.length}`,
    `Language: ${manifest.settings?.language || 'en'}`,
    '',
    '--- Installed Plugins ---',
    ...(installed.length === 0
      ? ['  (none)']
      : installed.map((r) => `  - ${r.pluginName} v${r.version} (${r.pluginType}) @ ${r.installFolder}`)),
    '',
    '--- Install Roots ---',
    ...roots.map(([kind, root]) => `  ${kind.toUpperCase()}: ${root.path || 'Not configured'}`),
    '',
    '=== End Report ===',
  ].join('\n');
}
